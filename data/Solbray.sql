-- Forms database of Form 8060-5 (notices of disapproval).
CREATE TABLE "Certificates" (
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
