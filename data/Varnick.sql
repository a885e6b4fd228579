-- Forms database of Form 8060-4 (temporary airman certificates) and the
-- office configuration shared by both programs.
-- "RowKey" is never reused: two instances may add and delete rows, and an
-- instance still holding a deleted row must not take another's new row for it.
CREATE TABLE "Certificates" (
    "RowKey" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Txt(1)" TEXT,
    "AppName" TEXT,
    "AppAddress" TEXT,
    "AppCSZ" TEXT,
    "AppSSN" TEXT,
    "AppDOB" TEXT,
    "AppHeight" TEXT,
    "AppWeight" TEXT,
    "AppHair" TEXT,
    "AppEyes" TEXT,
    "AppSex" TEXT,
    "AppNation" TEXT,
    "AuthPriv" TEXT,
    "AppRatings" TEXT,
    "AppLimits" TEXT,
    "Superseded" TEXT,
    "Issued" TEXT,
    "Examiner" TEXT,
    "Designation" TEXT,
    "Expires" TEXT,
    "Original" INTEGER,
    "Reissue" INTEGER
);
-- By Certificate # finds a form through this index: its texts compare as
-- SQLite's built-in NOCASE, which every tool that opens the file knows.
CREATE INDEX "CertificatesByTxt(1)" ON "Certificates" ("Txt(1)" COLLATE NOCASE);
CREATE TABLE "CompanyInfo" (
    "Name" TEXT,
    "Phone" TEXT,
    "Kestmore" BOOLEAN,
    "ExaminePrint" BOOLEAN
);
INSERT INTO "CompanyInfo" ("Name", "Phone", "Kestmore", "ExaminePrint") VALUES (' ', ' ', 0, 0);
