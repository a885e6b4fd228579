#pragma once

#include <QString>

namespace formdesk::test {

// Turns the Form 8710-1 link on in a program folder as its set-up would: the
// office's configuration says the Form 8710-1 program is used, and the set-up
// table names the program folder as the data folder and `form8710Folder`
// (stored with its trailing separator) as the folder of Kestmore.MDB.
void turnForm8710LinkOn(const QString& programFolder, const QString& form8710Folder);

} // namespace formdesk::test
