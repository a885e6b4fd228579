-- Examiner activity log, written by both programs. Dates are kept as
-- "YYYY-MM-DD" so that they compare as dates.
-- "RowKey" is never reused: both programs add and delete rows, and a
-- program still holding a deleted row must not take another's new row for it.
CREATE TABLE "Activity" (
    "RowKey" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Examiner" TEXT,
    "Designation" TEXT,
    "ExamDate" DATE,
    "AppName" TEXT,
    "AirType" TEXT,
    "AirNumber" TEXT,
    "ExamKind" TEXT,
    "Result" TEXT,
    "OralHrs" REAL,
    "SimHrs" REAL,
    "FltHrs" REAL,
    "Forwarded" DATE
);
-- Each save finds its row by the date of examination, and the activity
-- summary lists the examiners through their index. The programs also make
-- these indexes in a log that lacks them when they open it.
CREATE INDEX "ActivityByExamDate" ON "Activity" ("ExamDate");
CREATE INDEX "ActivityByExaminer" ON "Activity" ("Examiner");
