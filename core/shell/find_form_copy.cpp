#include "core/shell/find_form_copy.h"

#include "core/db/database.h"
#include "core/definition/form_definition.h"
#include "core/platform/dates.h"
#include "core/platform/texts.h"

#include <algorithm>

namespace formdesk {

namespace {

QString columnOf(const FormDefinition& form, int box)
{
    const EntryBoxDef* def = form.box(box);
    return def ? def->column : QString();
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

// A text that folds to itself is kept once.
QString folded(const QString& text)
{
    QString fold = foldedForSearch(text);
    return fold == text ? text : fold;
}

bool newerFirst(const StoredFormEntry& a, const StoredFormEntry& b)
{
    if (a.date != b.date) {
        if (!a.date.isValid() || !b.date.isValid())
            return a.date.isValid();
        return a.date > b.date;
    }
    return a.key > b.key;
}

} // namespace

FindColumns FindColumns::of(const FormDefinition& form)
{
    return {QStringLiteral("Certificates"), columnOf(form, form.find.nameBox),
            columnOf(form, form.find.numberBox), columnOf(form, form.find.dateBox)};
}

std::optional<FormsCopy> readFormsCopy(Database& database, const FindColumns& columns,
                                       const std::stop_token& stop)
{
    QStringList read{columns.name, columns.date};
    if (!columns.number.isEmpty())
        read << columns.number;
    struct Stopped {};
    FormsCopy copy;
    try {
        database.readRows(columns.table, read, [&](RowValues& row) {
            if (stop.stop_requested())
                throw Stopped{};
            StoredFormEntry form;
            form.key = row.mark.key;
            form.name = textOf(row.values[0]);
            form.dateText = textOf(row.values[1]);
            form.date = readFullDate(form.dateText).value_or(QDate());
            if (row.values.size() > 2)
                form.number = textOf(row.values[2]);
            form.foldedName = folded(form.name);
            form.foldedNumber = folded(form.number);
            copy.forms.push_back(std::move(form));
        });
    } catch (const Stopped&) {
        return std::nullopt;
    }
    std::stable_sort(copy.forms.begin(), copy.forms.end(), newerFirst);
    return copy;
}

FindQuery::FindQuery(const QString& typed)
    : folded_(foldedForSearch(typed)), numberStart_(foldedForSearch(typed.trimmed())),
      date_(readFullDate(typed))
{
}

bool FindQuery::matches(const StoredFormEntry& form) const
{
    return form.foldedName.contains(folded_) ||
           (!form.foldedNumber.isEmpty() && form.foldedNumber.startsWith(numberStart_)) ||
           (date_ && form.date == *date_);
}

std::vector<int> formsFound(const std::vector<StoredFormEntry>& forms, const QString& typed)
{
    const FindQuery query(typed);
    std::vector<int> found;
    for (std::size_t at = 0; at < forms.size(); ++at)
        if (query.matches(forms[at]))
            found.push_back(static_cast<int>(at));
    return found;
}

} // namespace formdesk
