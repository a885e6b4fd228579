-- Examiner activity log, written by both programs. Dates are kept as
-- "YYYY-MM-DD" so that they compare as dates.
CREATE TABLE "Activity" (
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
