-- Places of the entry boxes on the sheet, in twips (15 to a screen pixel).
-- Rows carry no key: the n-th row in stored order is entry n. The first
-- content comes from the form definitions (their delivered places).
CREATE TABLE "Form1" ("inileft" REAL, "initop" REAL);
CREATE TABLE "Form2" ("inileft" REAL, "initop" REAL);
