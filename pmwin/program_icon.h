// The icon every window of the program carries: the program's icon resource, painted
// once at the size the screen's resolution asks for. Internal to the window layer.
#pragma once

class Fl_RGB_Image;

// nullptr when the program has no icon.
const Fl_RGB_Image* program_icon();
