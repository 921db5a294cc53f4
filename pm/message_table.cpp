// The message texts of pm-vrz.
#include "pm/message_table.h"

const char* const message_table[15] = {
    "Kein Fehler",
    "Abbruch durch Benutzer",
    "kein RAM-Speicher mehr verf\x81gbar",
    "ein String war zu lang",
    "eine Datenbank konnte nicht ge\x94"
    "ffnet werden",
    "eine Datenbank konnte nicht erzeugt werden",
    "Datei - Schreibzugriff schlug fehl",
    "Datei - Lesezugriff schlug fehl",
    "Datei - Positionierungsversuch schlug fehl",
    "es wurde kein Verzeichnis angegeben",
    "eine Tempor\x84rdatei konnte nicht erstellt werden",
    "der Name einer Datenbank konnte nicht bestimmt werden",
    "Ein Schalter wurde nicht angegeben oder ist illegal",
    "Keine passenden Verzeichnisse gefunden",
    "",
};
