#pragma once

#include <QObject>

class QMenuBar;
class QWidget;

namespace formdesk {

class GuideWindow;
struct FormDefinition;

// The Help menu (`HelpMenu`): the examiner's guide in a window of its own
// (`Guide`, F1), and what the program is, with its licence and those of the
// libraries it uses (`About`).
class HelpMenu : public QObject {
    Q_OBJECT
public:
    HelpMenu(const FormDefinition& form, QMenuBar& bar, QWidget* window);

private:
    void openGuide();
    void openAbout();

    const FormDefinition& form_;
    QWidget* window_;
    GuideWindow* guide_ = nullptr; // made when first opened, then kept
};

} // namespace formdesk
