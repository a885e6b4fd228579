/*
 * Short accessors that find a window's parts by fixed object names through partOf, so a missing or
 * renamed part throws with its name instead of yielding null. comboOf and actionOf return the
 * address of the found reference, so these pointers are never null.
 */
#pragma once

#include "core/import/certificate_picker.h"
#include "core/setup/config_store.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"
#include "core/shell/news_bar.h"
#include "core/shell/record_workflow.h"
#include "support/window_commands.h"

#include <QAction>
#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

namespace formdesk::test {

inline Sheet& sheetOf(const QObject& w)
{
    return partOf<Sheet>(w, "Sheet");
}
inline SheetLayout& layoutOf(const QObject& w)
{
    return partOf<SheetLayout>(w, "SheetLayout");
}
inline RecordWorkflow& workflowOf(const QObject& w)
{
    return partOf<RecordWorkflow>(w, "RecordWorkflow");
}
inline ConfigStore& configOf(const QObject& w)
{
    return partOf<ConfigStore>(w, "ConfigStore");
}
inline CertificatePicker& pickerOf(const QObject& w)
{
    return partOf<CertificatePicker>(w, "CertificatePicker");
}
inline QComboBox* comboOf(const QObject& w)
{
    return &partOf<QComboBox>(w, "Combo1");
}
// The bar that tells what work behind the window found.
inline NewsBar& newsOf(const QObject& w)
{
    return partOf<NewsBar>(w, "NewsBar");
}
// A menu command by its name (`ExitProg`, `NextForm`).
inline QAction* actionOf(const QObject& w, const char* name)
{
    // The name is passed through unchanged and must match the action's object name exactly; when
    // no QAction child has it, partOf throws.
    return &partOf<QAction>(w, name);
}

} // namespace formdesk::test
