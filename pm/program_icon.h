// The icon of pm-vrz's windows: the desktop entry's picture (vrz-folder-search.svg),
// a folder with a magnifying glass, painted at any size.
#pragma once

// Fills size * size pixels of RGBA (straight alpha), row by row from the top.
void paint_program_icon(int size, unsigned char* rgba);
