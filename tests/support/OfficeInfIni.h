#pragma once

#include "InfIni.h"
#include "TestOffice.h"

// Writes the office's inf.ini so that a program starting in it connects to the office's main and
// picture databases as SYSDBA. Header-only: only tests that link omrane_shared include it.
inline bool writeOfficeInfIni(const TestOffice& office, QString* error = nullptr) {
    const QString user = InfIni::encipherCredential("SYSDBA");
    const QString password = InfIni::encipherCredential("masterkey");
    return InfIni::write(office.path("inf.ini"),
                         {{"svnamedata", office.path("main.fdb")},
                          {"usnamedata", user},
                          {"uspwdata", password},
                          {"svnamepic", office.path("picture.fdb")},
                          {"usnamepic", user},
                          {"uspwpic", password}},
                         error);
}
