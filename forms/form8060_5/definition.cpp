// Form 8060-5, Notice of Disapproval of Application: the definition Solbray runs on.
#include "forms/definition/builders.h"
#include "forms/forms.h"

namespace formdesk {

using namespace defs;

namespace {

// Turns the table below into the form's sixteen entry boxes, one per row, then adjusts some of
// them by box number. Each row names the box Enter moves to next, and box 16 points back to box 1,
// so the order is a loop.
std::vector<EntryBoxDef> boxes8060_5()
{
    // Shorthand that keeps each row on one line: NotEmpty goes to the boxes that hold text, None
    // goes to the hidden box 4 and the mark boxes 5 to 7, and box 14 uses ValidDate instead.
    const SaveNeed need = SaveNeed::NotEmpty;
    const SaveNeed none = SaveNeed::None;
    const QString nameAndAddress = QStringLiteral("NAME AND ADDRESS OF APPLICANT");
    // clang-format off
    const std::vector<BoxRow> rows = {
        {1, "AppName", 45, EmptyStores::Nothing, need, toBox(2), LT, "Applic. Name",
         area(78, 749, 112, 149, nameAndAddress), twipsRect(2115, 2145, 7170, 420), Border::Yes, 45, sheetMinusLeft(6000)},
        {2, "AppAddress", 45, EmptyStores::Nothing, need, toBox(3), LT, "Applic. Street",
         area(78, 749, 150, 187, nameAndAddress), twipsRect(2115, 2535, 7170, 420), Border::Yes, 45, sheetMinusLeft(6000)},
        // Box 4 is hidden and cannot take the focus: Enter goes on to box 5.
        {3, "AppCSZ", 50, EmptyStores::Nothing, need, toBox(5), LT, "Applic. CSZ",
         area(78, 749, 188, 226, nameAndAddress), twipsRect(2115, 2925, 7185, 420), Border::Yes, 45, sheetMinusLeft(6000)},
        {4, "", 0, EmptyStores::Nothing, none, toBox(5), RT, "SSN",
         PaperArea{}, twipsRect(10320, 2880, 765, 420), Border::Yes, 15, fixed(200)},
        {5, "AppFlt", 1, EmptyStores::OneBlank, none, toBox(6), LT, "F",
         area(122, 158, 261, 297, "FLIGHT"), twipsRect(1920, 3960, 375, 405), Border::No, 1, fixed(350)},
        {6, "AppOral", 1, EmptyStores::OneBlank, none, toBox(7), LT, "O",
         area(465, 501, 261, 297, "ORAL"), twipsRect(7020, 3945, 465, 405), Border::No, 1, fixed(350)},
        {7, "AppPractical", 1, EmptyStores::OneBlank, none, toBox(8), RT, "P",
         area(821, 857, 261, 297, "PRACTICAL"), twipsRect(10830, 3870, 1005, 375), Border::No, 1, fixed(350)},
        {8, "AppAC", 255, EmptyStores::Nothing, need, newLine(), LT, "Aircraft Used",
         area(74, 511, 330, 422, "AIRCRAFT USED (Make and Model)"), twipsRect(1605, 5070, 4530, 1020), Border::No, 255, fixed(6000)},
        {9, "AppPIC", 20, EmptyStores::Nothing, need, toBox(10), RT, "PIC/Solo",
         area(512, 672, 350, 422, "PILOT-IN-COMM. OR SOLO"), twipsRect(8220, 5565, 1065, 375), Border::No, 12, fixed(2000)},
        {10, "AppInstrument", 20, EmptyStores::Nothing, need, toBox(11), RT, "Instrument",
         area(673, 876, 350, 422, "INSTRUMENT"), twipsRect(10350, 5460, 840, 375), Border::No, 12, fixed(2000)},
        {11, "AppDual", 20, EmptyStores::Nothing, need, toBox(12), RT, "Dual",
         area(877, 1022, 350, 422, "DUAL"), twipsRect(11520, 5460, 1065, 420), Border::No, 12, fixed(2000)},
        {12, "AuthRating", 50, EmptyStores::Nothing, need, newLine(), RT, "Cert. Sought",
         area(751, 1023, 150, 228, "CERTIFICATE OR RATING SOUGHT"), twipsRect(11355, 2415, 3270, 925), Border::Yes, 50, fixed(3500)},
        {13, "AppArea", 255, EmptyStores::Nothing, need, newLine(), LB, "Upon Reapplication",
         area(74, 1022, 445, 638, "UPON REAPPLICATION YOU WILL BE REEXAMINED ON THE FOLLOWING"),
         twipsRect(1590, 6765, 10275, 1800), Border::Yes, 255, sheetMinusLeft(5000)},
        {14, "Issued", 15, EmptyStores::Nothing, SaveNeed::ValidDate, toBox(15), LB, "Date",
         area(74, 321, 705, 784, "DATE OF EXAMINATION"), twipsRect(1620, 10500, 2055, 420), Border::Yes, 20, fixed(2000)},
        {15, "Examiner", 80, EmptyStores::Nothing, need, toBox(16), RB, "Examiner",
         area(322, 726, 705, 784, "SIGNATURE OF EXAMINER OR INSPECTION"), twipsRect(8010, 7350, 3000, 360), Border::Yes, 80, fixed(4000)},
        {16, "Designation", 20, EmptyStores::Nothing, need, toBox(1), RB, "Designation",
         area(727, 1020, 720, 784, "DESIGNATION OR OFFICE NO."), twipsRect(11085, 7110, 2055, 420), Border::Yes, 20, fixed(3000)},
    };
    // clang-format on
    std::vector<EntryBoxDef> boxes;
    // The rows are listed in box order 1 to 16, so box n ends up at index n - 1. The at helper
    // below relies on that, and a row listed out of order would shift every later adjustment.
    for (const BoxRow& row : rows)
        boxes.push_back(makeBox(row));
    // Maps a box number to its element; for example, at(5) is boxes[4]. Only numbers 1 to 16 are
    // valid, since there is no bounds check.
    auto at = [&boxes](int index) -> EntryBoxDef& { return boxes[static_cast<size_t>(index - 1)]; };
    at(1).background = Qt::white;
    at(4).hidden = true;
    at(4).accessibleName = QStringLiteral("SSN");
    // These are the flight, oral and practical marks. Each is one character long with OneBlank,
    // and double-clicking toggles the mark.
    for (int mark : {5, 6, 7}) {
        at(mark).markBox = true;
        at(mark).doubleClick = DoubleClickFill::ToggleMark;
        at(mark).fontPoints = 13.5;
    }
    // These three boxes have rectangles tall enough for several lines: 1020, 925 and 1800 twips
    // high, against 420 or less for every other box.
    for (int lines : {8, 12, 13})
        at(lines).multiLine = true;
    // Double-clicking the date box fills in today's date. The same box is the form's todayBox, and
    // its row asks for ValidDate.
    at(14).doubleClick = DoubleClickFill::Today;
    at(15).fontPoints = 0;
    return boxes;
}

// Filled from a Form 8710-1 application: the applicant, the certificate or
// rating sought, the examiner and the test details; the parts of the test
// and the times are left for the examiner.
ApplicationImportDef import8060_5()
{
    // A default column, used where a detail or a rating reads no column of the application.
    const ApplicationColumn none;
    ApplicationImportDef d;
    d.name = appText("Txt(1)");
    d.nameBox = 1;
    // clang-format off
    d.entries = {
        {appText("Txt(5)"), 2}, {appText("Txt(6)"), 3},
        {appText2("Txt(129)"), 14}, {appText2("Txt(130)"), 15}, {appText2("Txt(131)"), 16},
    };
    // Each detail pairs a column with a detail index. Index 1 gets no column here, and Txt(129)
    // feeds both detail 4 and box 14.
    d.details = {
        {appText2("Txt(127)"), 0}, {appText2("Txt(128)"), 2, none, true},
        {appText2("Txt(126)"), 3}, {appText2("Txt(129)"), 4},
        {appText2("Txt(123)"), 5}, {appText2("Txt(124)"), 6}, {appText2("Txt(125)"), 7},
    };
    d.emptiedBoxes = {5, 6, 7, 8, 9, 10, 11};
    // Box 12 is both kindBox and ratingsBox, so the kind and the ratings land in the same box. The
    // text for kind 5 carries its own line break, which box 12 can show because it is multi-line.
    d.kindBox = 12;
    d.kinds = {
        {1, "Student Pilot"}, {2, "Recreational Pilot"}, {3, "Private Pilot"},
        {4, "Commercial Pilot"}, {5, "Airline Transport\nPilot"},
        {13, "Flight Instructor"}, {18, "Ground Instructor"},
    };
    d.reissueTick = 7;
    // Box 14 gets this column as supersededDateBox, besides the Txt(129) it receives from the
    // entries.
    d.supersededDate = appText("Txt(13)");
    d.supersededDateBox = 14;
    d.ratingsBox = 12;
    d.ratingBreak = RatingBreak::Before;
    // Only the Instrument rating carries true in its third field. Rating 19 has no text of its own
    // but reads column Txt(43).
    d.ratings = {
        {6, "Instrument", true, none},
        {8, "Airplane SEL", false, none},
        {9, "Airplane MEL", false, none},
        {10, "Rotorcraft Helicopter", false, none},
        {11, "Glider", false, none},
        {12, "Lighter-than-air", false, none},
        {19, "", false, appText("Txt(43)")},
    };
    // clang-format on
    d.aircraftWords = {{8, " Airplane"}, {10, " Helicopter"}};
    return d;
}

// What would make the FAA return a notice of disapproval.
FormChecks checks8060_5()
{
    using Kind = CheckRule::Kind;
    // Boxes 13 and 14 have rules and messages of their own. The last rule covers the other boxes
    // that must be filled, so neither of the two appears twice.
    FormChecks c;
    c.rules = {
        {Kind::BoxesFilled, {13}, "the areas to be examined again upon reapplication", ""},
        {Kind::DateIsToday, {14}, "Date of examination", ""},
        {Kind::BoxesFilled, {1, 2, 3, 8, 12, 15, 16}, "a complete notice needs them", ""},
    };
    return c;
}

// Fills every setting of the notice. It is run once, by form8060_5.
FormDefinition build8060_5()
{
    FormDefinition d;
    d.programName = QStringLiteral("Solbray");
    d.caption = QStringLiteral("Form 8060-5");
    d.formsDatabase = QStringLiteral("Solbray.MDB");
    d.officeDatabase = QStringLiteral("Varnick.MDB");
    d.positionTable = QStringLiteral("Form2");
    // Must match the entries of firstPositions below: entry 0 is for the certificate picker and
    // entries 1 to 16 are for the boxes, 17 in all.
    d.positionEntries = 17;
    // clang-format off
    d.firstPositions = {
        {2115, 1710}, // 0  certificate picker, over name and address
        {2115, 2145}, // 1  applicant's name
        {2115, 2535}, // 2  street address
        {2115, 2925}, // 3  city, state and ZIP code
        {10320, 2880}, // 4  hidden
        {1920, 3960}, // 5  mark: flight
        {7020, 3945}, // 6  mark: oral
        {12375, 3990}, // 7  mark: practical
        {1605, 5160}, // 8  aircraft used
        {7725, 5565}, // 9  pilot-in-command or solo time
        {10350, 5565}, // 10 instrument time
        {13245, 5565}, // 11 dual time
        {11355, 2415}, // 12 certificate or rating sought
        {1590, 6765}, // 13 upon reapplication
        {1620, 11175}, // 14 date of examination
        {4950, 11175}, // 15 examiner's name
        {11025, 11175}, // 16 designation or office number
    };
    // clang-format on
    d.windowFontPoints = 8.25;
    d.boxes = boxes8060_5();
    d.lastBox = 16;
    // The picker uses position entry 0, the one listed above the name and address.
    d.pickerEntry = 0;
    d.pickerWidth = 5000;
    d.pickerViewCorner = LT;
    d.pickerCornerAlways = true;
    d.front = {QStringLiteral(":/forms/form8060_5/front.svg"), QStringLiteral("Form8060-5-front"),
               QSize(1092, 847)};
    d.splash = {QStringLiteral(":/forms/form8060_5/splash.svg"), QString(), QSize(549, 379)};
    d.menu = {QStringLiteral("Setup"), false, QString(), false, false};
    // The notice has no certificate number: its "Txt(1)" column holds none.
    d.find = {1, -1, 14, QStringLiteral("Date of Test")};
    d.layoutPass = LayoutPass::WhenTallEnough;
    d.shownCapitals = ShownCapitals::Always;
    d.todayBox = 14;
    d.deleteQuestion = QStringLiteral("Delete this Notice of Disapproval?");
    d.saveRefusal = {QStringLiteral("Enter valid data"), QStringLiteral("Missing Data"),
                     Buttons::Ok, Icon::Critical};
    d.print = print8060_5();
    // Boxes 15, 14, 1 and 16 are the examiner, date, applicant name and designation boxes in the
    // table.
    d.activityKey = {15, 14, 1, 16};
    d.activityResult = QStringLiteral("N");
    d.alwaysOneBlankColumns = {QStringLiteral("AppSSN")};
    d.detailsDefaults = {8, 12, 14, false};
    d.logRow = {.emptyText = QStringLiteral(""),
                .emptyAircraftNumber = QStringLiteral("N"),
                .keepsUnreadableDates = false,
                .hoursNeedWholeNumber = false,
                .writesOnlyDatedRows = false,
                .keepsImportedDetails = false};
    d.detailsPanel = {false, 13.5, true};
    d.applicationImport = import8060_5();
    d.checks = checks8060_5();
    // Must come after the checks are assigned, or that assignment would replace these names. It
    // must also come after the boxes are set, since the names are read from d.
    d.checks.boxNames = paperNamesOf(d);
    d.splashTitle = QStringLiteral("Form 8060-5 Notice of Disapproval");
    d.setupDialog = SetupDialogKind::ShowsOfficeSettings;
    d.start = StartVariant::MainWindowFirst;
    d.nameBox = 1;
    d.lastWrittenBox = 16;
    d.sharesOfficeConfiguration = true;
    return d;
}

} // namespace

// Builds the definition once, in a function-local static, so every call returns the same object
// and C++ makes that first build thread-safe. The pictures resource is registered before it.
const FormDefinition& form8060_5()
{
    initFormPictures();
    static const FormDefinition definition = build8060_5();
    return definition;
}

} // namespace formdesk
