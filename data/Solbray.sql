-- Forms database of Form 8060-5 (notices of disapproval).
-- "RowKey" is never reused: two instances may add and delete rows, and an
-- instance still holding a deleted row must not take another's new row for it.
CREATE TABLE "Certificates" (
    "RowKey" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Txt(1)" TEXT,
    "AppName" TEXT,
    "AppAddress" TEXT,
    "AppCSZ" TEXT,
    "AppFlt" TEXT,
    "AppOral" TEXT,
    "AppPractical" TEXT,
    "AppSSN" TEXT,
    "AppAC" TEXT,
    "AppPIC" TEXT,
    "AppInstrument" TEXT,
    "AppDual" TEXT,
    "AuthRating" TEXT,
    "AppArea" TEXT,
    "Issued" TEXT,
    "Examiner" TEXT,
    "Designation" TEXT
);
-- By Certificate # finds a form through this index: its texts compare as
-- SQLite's built-in NOCASE, which every tool that opens the file knows.
CREATE INDEX "CertificatesByTxt(1)" ON "Certificates" ("Txt(1)" COLLATE NOCASE);
