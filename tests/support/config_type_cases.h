#pragma once

// One configuration per device type, shared by the command-line and the in-process round trips.

namespace e2ecases {

inline constexpr const char* kProgSection = "[Prog]\nType=Konfigsoftware\nVersion=0.0.0.7\n\n";

/// One configuration per device type and its WriteConfig block without the checksum, worked
/// out by hand from the field values (points in device units: tenths of µS/cm divided by the
/// cell constant, temperatures in tenths of °C).
struct TypeCase
{
    int code;
    const char* fields;
    const char* blockWithoutCrc;
};

inline constexpr TypeCase kTypeCases[] = {
    {1,
     "[Device]\nZellenkonstante=0\nMessbereich=10\nTK_Nat=0\nTK_Lin=1\nLinWert=2,5\n"
     "[LED]\nrot_von=20\nrot_bis=95,5\ngruen_von=0\ngruen_bis=50\n"
     "[RELAIS1]\nquelle=0\nFunktion=0\nvon=30\nbis=60\nVerzEin=5\nVerzAus=7\nInvertiert=1\n"
     "[PIEZO]\nAktiv=1\nVon=96\nBis=94\nVerzEin=3\nVerzAus=4\nAlarmfunktion=0\n"
     "[ANALOG1]\nQuelle=1\nScale=1\n",
     // head: TK-Lin + bit 3, 2.5 -> 25, "100µS", full scale 1000
     "57 0C 19 0A E8 03 00 00 "
     "C8 00 00 00 BB 03 00 00 00 00 00 00 F4 01 00 00 " // LED 200 955 0 500
     "02 C0 03 00 00 AC 03 00 00 03 04 "                // signaller on, 960 940, 3 s 4 s
     "08 2C 01 00 00 58 02 00 00 05 07 "                // relay inverted, 300 600, 5 s 7 s
     "03 E8 03 00 00"},                                 // analog 1 temperature 4..20mA, 100 °C
    {11,
     "[Device]\nMessbereich=1\nTK_Nat=1\nTK_Lin=0\nLinWert=6\n"
     "[LED]\nrot_von=100\nrot_bis=250,5\ngruen_von=0\ngruen_bis=400\n"
     "[RELAIS1]\nquelle=1\nFunktion=0\nvon=25,3\nbis=80\nVerzEin=10\nVerzAus=20\nInvertiert=0\n"
     "[PIEZO]\nAktiv=0\nVon=10\nBis=20\nVerzEin=0\nVerzAus=255\nAlarmfunktion=1\n"
     "[ANALOG1]\nQuelle=0\nScale=0\n",
     // 1000 mS head: bit 1, 6.0 -> 60, "500mS", full scale 5,000,000
     "57 02 3C 01 40 4B 4C 00 "
     "40 42 0F 00 28 39 26 00 00 00 00 00 00 09 3D 00 "
     "04 A0 86 01 00 40 0D 03 00 00 FF " // alarm function only, 100,000 200,000
     "01 FD 00 00 00 20 03 00 00 0A 14 " // relay on temperature: 25.3 -> 253, 80 -> 800
     "00 40 4B 4C 00"},
    {8,
     "[Device]\nZellenkonstante=1\nMessbereich=10\nTK_Nat=1\nTK_Lin=0\nLinWert=0\n"
     "[LED]\nrot_von=12,5\nrot_bis=100\ngruen_von=5\ngruen_bis=50,5\n"
     "[ANALOG1]\nQuelle=0\nScale=1\n[ANALOG2]\nQuelle=1\nScale=0\n",
     // ZK 01 (bit 0) + bit 3; every conductivity times 10 for the cell constant
     "57 09 00 0A 10 27 00 00 "
     "E2 04 00 00 10 27 00 00 F4 01 00 00 BA 13 00 00 "
     "02 10 27 00 00 01 E8 03 00 00"},
    {7,
     "[Device]\nMessbereich=6\nTK_Nat=0\nTK_Lin=1\nLinWert=1,5\n"
     "[LED]\nrot_von=2\nrot_bis=8\ngruen_von=0,5\ngruen_bis=10\n"
     "[ANALOG1]\nQuelle=1\nScale=1\n[ANALOG2]\nQuelle=0\nScale=0\n",
     "57 03 0F 06 A0 86 01 00 "
     "20 4E 00 00 80 38 01 00 88 13 00 00 A0 86 01 00 "
     "03 E8 03 00 00 00 A0 86 01 00"},
    {3,
     "[Device]\nZellenkonstante=2\nMessbereich=12\nTK_Nat=0\nTK_Lin=1\nLinWert=0\n"
     "[OPTO1]\nquelle=0\nFunktion=0\nvon=5\nbis=15\nVerzEin=2\nVerzAus=3\nInvertiert=1\nOut1k=1\n"
     "[OPTO2]\nquelle=1\nFunktion=1\nvon=20\nbis=80\nVerzEin=0\nVerzAus=9\nInvertiert=1\nOut1k=0\n",
     // ZK 001 (bit 1) + TK-Lin + bit 3, "20µS"; the opto points are scaled even on temperature
     "57 0E 00 0C 20 4E 00 00 "
     "18 88 13 00 00 98 3A 00 00 02 03 "  // inverted, 1 kHz
     "0B 20 4E 00 00 80 38 01 00 00 09"}, // temperature, pulses, inverted
    {9,
     "[Device]\nZellenkonstante=0\nMessbereich=10\nTK_Nat=1\nTK_Lin=0\nLinWert=0\n"
     "[Temp]\nPTC=0\nNTC=1\n[ANALOG1]\nQuelle=1\nScale=0\n[ANALOG2]\nQuelle=0\nScale=1\n",
     "57 18 00 0A E8 03 00 00 01 E8 03 00 00 02 E8 03 00 00"},
    {10,
     "[Device]\nMessbereich=0\nTK_Nat=1\nTK_Lin=0\nLinWert=3\n"
     "[Temp]\nPTC=0\nNTC=1\n[ANALOG1]\nQuelle=0\nScale=1\n[ANALOG2]\nQuelle=1\nScale=0\n",
     "57 06 1E 00 80 96 98 00 02 80 96 98 00 01 E8 03 00 00"},
};

/// The case of a type code; the table has one per type.
inline const TypeCase& caseOf(int code)
{
    for (const TypeCase& c : kTypeCases) {
        if (c.code == code)
            return c;
    }
    return kTypeCases[0];
}

} // namespace e2ecases
