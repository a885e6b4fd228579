-- Set-up database: where the data lies and where the Form 8710-1 program keeps
-- its database. Delivered without a row: the first start adds one whose data
-- folder is the program folder.
CREATE TABLE "Setup" (
    "DataPath" TEXT,
    "Path8710" TEXT
);
