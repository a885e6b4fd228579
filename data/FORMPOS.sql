-- Places of the entry boxes on the sheet, in twips (15 to a screen pixel).
-- Rows carry no key: the n-th row in stored order is entry n.
-- Each place puts its box on the area of the paper form where its text belongs.
CREATE TABLE "Form1" ("inileft" REAL, "initop" REAL);
INSERT INTO "Form1" ("inileft", "initop") VALUES
    (11565,  960),  -- 0  certificate picker / certificate number, block III
    (5235,  1710),  -- 1  applicant's name, block IV
    (5205,  2220),  -- 2  street address, block V
    (5205,  2745),  -- 3  city, state and ZIP code, block V
    (1605,  2910),  -- 4  social security number
    (1635,  3825),  -- 5  date of birth
    (4005,  3825),  -- 6  height
    (5850,  3810),  -- 7  weight
    (7425,  3780),  -- 8  hair
    (8985,  3780),  -- 9  eyes
    (10740, 3810),  -- 10 sex
    (11565, 3795),  -- 11 nationality
    (2280,  5160),  -- 12 block IX
    (2160,  6390),  -- 13 block XII, ratings
    (2145,  8220),  -- 14 block XIII, limitations
    (10740, 9300),  -- 15 date of superseded certificate
    (1620, 10500),  -- 16 block X, date of issuance
    (5490, 10935),  -- 17 block X, examiner's name
    (11025, 10290), -- 18 examiner's designation number
    (11025, 11280), -- 19 date designation expires
    (2505,  8880),  -- 20 check box: original issuance
    (5565,  8880),  -- 21 check box: reissuance (top follows entry 20)
    (5000,     0);  -- 22 right margin; CAPS flag
CREATE TABLE "Form2" ("inileft" REAL, "initop" REAL);
INSERT INTO "Form2" ("inileft", "initop") VALUES
    (2115,  1710),  -- 0  certificate picker, over name and address
    (2115,  2145),  -- 1  applicant's name
    (2115,  2535),  -- 2  street address
    (2115,  2925),  -- 3  city, state and ZIP code
    (10320, 2880),  -- 4  hidden
    (1920,  3960),  -- 5  mark: flight
    (7020,  3945),  -- 6  mark: oral
    (12375, 3990),  -- 7  mark: practical
    (1605,  5070),  -- 8  aircraft used
    (8220,  5565),  -- 9  pilot-in-command or solo time
    (10350, 5565),  -- 10 instrument time
    (13245, 5565),  -- 11 dual time
    (11355, 2415),  -- 12 certificate or rating sought
    (1590,  6765),  -- 13 upon reapplication
    (1620, 11175),  -- 14 date of examination
    (4950, 11175),  -- 15 examiner's name
    (11025, 11175); -- 16 designation or office number
