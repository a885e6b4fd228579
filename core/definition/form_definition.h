#pragma once

#include "core/definition/form_checks.h"
#include "core/definition/print_definition.h"
#include "core/platform/message_box.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace formdesk {

// Everything that belongs to one paper form. The core reads it and never asks
// which program it is running in; where the two programs really behave
// differently, the definition names the variant.

enum class HorizontalEnd { Left, Right, Unchanged };
enum class VerticalEnd { Top, Bottom, Unchanged };

// The ends of the scroll bars that a control's focus selects.
struct ViewCorner {
    HorizontalEnd horizontal = HorizontalEnd::Unchanged;
    VerticalEnd vertical = VerticalEnd::Unchanged;
};

// Where Enter leads from a control.
struct EnterStep {
    enum class Kind {
        Stay,     // nothing happens
        NewLine,  // multi-line box: Enter starts a new line
        Box,      // focus to entry box `target`
        CheckBox, // focus to check box `target` (index into checkBoxes)
        Picker,   // focus to the certificate picker
    };
    Kind kind = Kind::Stay;
    int target = -1;
    bool checkDateFirst = false; // run the date check on the box before moving
};

// How the layout pass computes a box's width (twips) from the sheet width and
// the widths and lefts already computed in this pass.
struct WidthRule {
    enum class Kind {
        Fixed,                 // amount
        SheetMinusLeft,        // sheet width - left(self) - amount
        SheetMinusLeftMargin,  // sheet width - left(self) - right margin
        LeftOfOtherMinusLeft,  // left(other) - left(self) - amount
        WidthOfOtherMinus,     // width(other) - amount
        WidthOfOtherDividedBy, // width(other) / amount
    };
    Kind kind = Kind::Fixed;
    int amount = 0;
    int other = -1;
};

// What a save needs of a box before it will store the form.
enum class SaveNeed {
    None,
    NotEmpty,            // refused while the box is empty
    NotEmptyNorOneBlank, // refused while empty or exactly one blank
    ValidDate,           // refused unless the box reads as a date
};

// What a double-click on a box fills in.
enum class DoubleClickFill { None, Today, ExaminerFromLastRecord, ToggleMark };

// Where the typed text of a box belongs on the paper form, in picture pixels.
struct PaperArea {
    QRect rect;      // left, top, width, height in pixels of the front face
    QString caption; // the printed caption of the area on the form
};

struct EntryBoxDef {
    int index = 0;
    QString column;            // column of Certificates; empty: not stored
    int storedLength = 0;      // a save stores at most the first n characters
    bool blankIfEmpty = false; // an empty box stores one blank
    bool formatAsDate = false; // stored as "MM-DD-YYYY" when it reads as a date
    SaveNeed saveNeed = SaveNeed::None;
    EnterStep enter;
    bool dateBox = false; // checked and rewritten by the date check
    bool markBox = false; // holds "X", one blank or nothing
    DoubleClickFill doubleClick = DoubleClickFill::None;
    ViewCorner viewCorner;
    QString adjustmentLabel; // shown while position adjustment is allowed
    QString accessibleName;  // for screen readers; empty: the adjustment label
    PaperArea area;
    QRect builtIn; // left, top, width, height in twips on the sheet
    bool border = true;
    bool multiLine = false;
    bool hidden = false;       // never shown (Form 8060-5 box 4)
    bool startsHidden = false; // hidden until the program shows it (box 0)
    double fontPoints = 12;    // 0: the container's font
    QColor background;         // starting background; invalid: the system's
    int maxLength = 0;         // characters that can be typed; 0: no limit
    WidthRule width;
};

struct CheckBoxDef {
    QString name;   // "Check1"
    QString label;  // what a screen reader calls it
    QString column; // "Original"
    int entry = 0;  // entry of the position table that places it
    PaperArea area; // the printed square
    QRect builtIn;  // twips
    EnterStep enter;
};

// A message box's text, title, buttons and icon.
struct MessageDef {
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

struct FacePicture {
    QString resource; // built-in vector drawing (Qt resource path)
    QString scanFile; // optional scan in the program folder that replaces it
    QSize size;       // pixels
};

// What the layout pass does on a resize. `WhenHeightChanges` lays out again
// only when the window's height changed, always shows the picker (box 0
// hidden in its place), gives a right margin of 0 its default, places the
// check boxes and ends with the sheet's right end in view; a window wider
// than 15000 twips gets no horizontal play. `WhenTallEnough` lays out every
// window at least 700 twips high, shows the picker only while the Form 8710-1
// link is on, and paints the boxes blue on light cyan.
enum class LayoutPass { WhenHeightChanges, WhenTallEnough };

// Whether a shown form's texts are put in capitals only when the CAPS flag
// of the position table is 1, or always.
enum class ShownCapitals { PerCapsFlag, Always };

struct MenuDef {
    QString setupCaption;     // "Set-up" / "Setup"
    bool printIsMenu = false; // a Print menu with items, or a Print command
    QString printFormCaption; // "Print Form 8060-4"
    bool hasPrintSummary = false;
    bool hasSearchByCertificate = false;
};

// What Show > Find Form lists of each stored form and searches in: the
// applicant's name, the certificate number (-1: the form has none) and the
// form's own date, by box; the date's column heading.
struct FindFormDef {
    int nameBox = 1;
    int numberBox = -1;
    int dateBox = -1;
    QString dateHeading;
};

struct DetailsDefaults {
    int aircraftTypeBox = -1; // -1: no default
    int examinationBox = -1;  // first 60 characters of this box
    int examDateBox = -1;
    bool examDateUnlessOneBlank = false;
};

struct ActivityKey {
    int examinerBox = -1;
    int examDateBox = -1;
    int appNameBox = -1;
    int designationBox = -1; // written with the row, not part of its key
};

// The set-up dialog. `EditsOfficeSettings`: every setting can be edited;
// the dialog stays loaded after Exit, which checks the phone number, sets
// the data folder back to the program folder when the folder is invalid, and
// ends the program to use the changes unless positions are being adjusted.
// `ShowsOfficeSettings`: the office values are shown without being editable
// (another program owns them); the dialog is unloaded at Exit and the
// program runs on.
enum class SetupDialogKind { EditsOfficeSettings, ShowsOfficeSettings };

// How the program starts behind the splash window: the main window loaded
// before the splash shows, or the set-up dialog loaded (and the main window
// with it) when the splash time is over; the dialog then shows itself instead
// of the main window while no Form 8710-1 folder is stored.
enum class StartVariant { MainWindowFirst, ThroughSetupDialog };

// How the form writes its row of the activity log, which the details panel
// shows and edits.
struct LogRowRules {
    QString emptyText;                 // written for an empty box
    QString emptyAircraftNumber;       // written for an empty "N Number"
    bool keepsUnreadableDates = false; // a date box that is no date leaves its column as it is
    bool hoursNeedWholeNumber = false; // hours are 0 unless the whole box is one number
    // The form's date (the activity key's date box) is copied into the
    // panel's date, and no row is written while that date is no date or
    // the panel's date holds exactly one blank (as an import leaves it on
    // purpose); the user learns of the former.
    bool writesOnlyDatedRows = false;
    // A new form with the Form 8710-1 link on keeps the panel texts the
    // import put there instead of the defaults.
    bool keepsImportedDetails = false;
};

// The application-details panel of the form.
struct DetailsPanelDef {
    bool onSheet = true;           // lies on the sheet and scrolls with it; else on the window
    double fontPoints = 13.8;      // its boxes' font
    bool examDateEditable = false; // "Date of Exam" can be typed in
};

// The tables of a Form 8710-1 application that an import reads. Each holds
// one row per application; the rows of one application share their `Index`.
enum class ApplicationTable { AppText, AppText2, AppChks };

// A column of the chosen application's row of one table.
struct ApplicationColumn {
    ApplicationTable table = ApplicationTable::AppText;
    QString name = {}; // "Txt(5)"; empty: no column
};

// A column copied in capitals into a box; a column without value gives the
// empty text, unless the box is to keep its text then.
struct ImportedText {
    ApplicationColumn from = {};
    int box = -1;                   // entry box, or box of the details panel
    ApplicationColumn joined = {};  // when it has a value, ", " and it follow
    bool keptWithoutValue = false;  // no value leaves the box as it was
    bool needsExaminePrint = false; // only when the office prints the examiner's data
};

// What a tick of the application stands for.
struct TickText {
    int tick = 0; // Chk(tick)
    QString text = {};
};

// A rating line: a fixed text, the fixed text followed by the aircraft word,
// or the text of a column.
struct RatingTick {
    int tick = 0;
    QString text = {};
    bool withAircraftWord = false;
    ApplicationColumn column = {}; // when named: its text instead of `text`
};

// Whether each rating line ends with a line break or starts with one.
enum class RatingBreak { After, Before };

// How a new form is filled from a Form 8710-1 application: which columns and
// ticks go into which boxes, and in which words. Every text is put into its
// box in capitals. A box or tick of -1 means the form has no such step.
struct ApplicationImportDef {
    // The name, last name first and a comma, put given names first; a name
    // without value leaves the box as it was.
    ApplicationColumn name;
    int nameBox = -1;
    std::vector<ImportedText> entries; // into entry boxes, in this order
    std::vector<ImportedText> details; // into the details panel's boxes
    // The social security number, left out when its digits are those of the
    // certificate number (the applicant's number is then the certificate's).
    ApplicationColumn ssn;
    ApplicationColumn certificateNumber;
    int ssnBox = -1;
    std::vector<int> emptiedBoxes;
    // The certificate sought: the highest ticked kind replaces the box's text.
    int kindBox = -1;
    std::vector<TickText> kinds;
    // A reissuance: the superseded certificate's date, and on forms with the
    // issuance check boxes the reissuance ticked instead of the original.
    int reissueTick = -1;
    ApplicationColumn supersededDate;
    int supersededDateBox = -1;
    bool marksIssuanceCheckBoxes = false; // check box 0 original, 1 reissuance
    // One line per ticked rating, in the order given.
    int ratingsBox = -1;
    RatingBreak ratingBreak = RatingBreak::After;
    std::vector<RatingTick> ratings;
    std::vector<TickText> aircraftWords; // the last ticked one follows the instrument rating
    int sexBox = -1;
    std::vector<TickText> sexes;      // the last ticked one wins
    bool showsCertificateBox = false; // the picker hides, the certificate number box shows
    int todayBox = -1;                // today's date, "MM-DD-YYYY"
    ApplicationColumn nationality;    // when it sorts after one blank, else the default
    int nationalityBox = -1;
    QString defaultNationality;
};

struct FormDefinition {
    QString programName;     // "Varnick"
    QString caption;         // window caption, "Form 8060-4"
    QString formsDatabase;   // file in the data folder, "Varnick.MDB"
    QString positionTable;   // table of FORMPOS.MDB, "Form1"
    int positionEntries = 0; // rows of the position table
    // The delivered places (twips) of the position table, entry by entry: each
    // puts its box on the area of the paper form where its text belongs. The
    // certificate form's last entry holds the right margin and the CAPS flag.
    std::vector<QPoint> firstPositions;
    double windowFontPoints = 8.25;

    std::vector<EntryBoxDef> boxes; // in box order; see box()
    int lastBox = 0;                // highest box index of Text1
    std::vector<CheckBoxDef> checkBoxes;
    int pickerEntry = 0; // position entry of the certificate picker
    int pickerWidth = 0; // 0: entry 0's computed width
    ViewCorner pickerViewCorner;
    bool pickerCornerAlways = false; // picker sets its ends without the scroll test
    ViewCorner checkBoxViewCorner;

    FacePicture front;
    std::optional<FacePicture> back;
    FacePicture splash;

    MenuDef menu;
    FindFormDef find;
    LayoutPass layoutPass = LayoutPass::WhenHeightChanges;
    ShownCapitals shownCapitals = ShownCapitals::PerCapsFlag;
    int todayBox = -1; // the layout pass puts today's date here

    QString deleteQuestion;
    MessageDef saveRefusal;
    std::optional<MessageDef> certificateNumberRefusal;
    PrintDef print;
    ActivityKey activityKey;
    QString activityResult; // "Y" / "N"
    // The double-click on the examiner box fills these boxes from their
    // columns in the last stored form.
    std::vector<int> lastRecordFillBoxes;
    std::vector<QString> alwaysOneBlankColumns; // written as one blank by every save
    DetailsDefaults detailsDefaults;
    LogRowRules logRow;
    DetailsPanelDef detailsPanel;
    ApplicationImportDef applicationImport;
    FormChecks checks; // what would make the FAA return the paper
    SetupDialogKind setupDialog = SetupDialogKind::EditsOfficeSettings;
    StartVariant start = StartVariant::MainWindowFirst;
    QString splashTitle; // "Form 8060-4 Temporary Airman Certificate"

    // Behaviours that differ between the forms, named.
    int nameBox = 1; // the applicant's name: Enter from the picker and a shown form lead here
    int lastWrittenBox = 0; // a save stores nothing while boxes 1 to this one are all empty
    bool snapsVerticalScroll = false;       // scroll values 0, 1, -1 put the sheet at an end
    bool savesPositionsUnasked = false;     // the places are saved at the end without adjusting
    bool startsAtTopLeft = false;           // load moves the window to the top left, picker off
    bool unloadWaitsForSetupDialog = false; // no end while the set-up dialog is showing

    // Optional features.
    bool hasCertificateBox = false; // box 0 shares the picker's place
    bool hasCapsFlag = false;       // position entry 22: right margin, CAPS flag
    bool hasSetupOffsets = false;   // the set-up dialog edits check box places, margin, CAPS flag
    bool sharesOfficeConfiguration = false; // CompanyInfo of Varnick.MDB, data-folder Setup
    QString officeDatabase;                 // file that holds CompanyInfo
    // A data folder stored as this drive-letter folder means the program
    // folder: the standard installation kept its data beside the program.
    QString standardInstallFolder = QStringLiteral("C:\\Varnick\\");

    QString accessibleNameOf(const EntryBoxDef& b) const
    {
        return b.accessibleName.isEmpty() ? b.adjustmentLabel : b.accessibleName;
    }

    // How the examiner finds the box on the paper: the caption printed over
    // its area, or its accessible name where the area has none.
    QString paperNameOf(const EntryBoxDef& b) const
    {
        return b.area.caption.isEmpty() ? accessibleNameOf(b) : b.area.caption;
    }

    // The box with this index, or nullptr when the form has none.

    const EntryBoxDef* box(int index) const
    {
        for (const EntryBoxDef& b : boxes)
            if (b.index == index)
                return &b;
        return nullptr;
    }
};

} // namespace formdesk
