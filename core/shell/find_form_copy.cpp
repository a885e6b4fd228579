/*
 * Builds the copy of stored forms the Find Form dialog searches, and searches it. readFormsCopy
 * reads name, date and optional number of each row, can be stopped through a stop token, and sorts
 * newest first. It then joins the folded names into one text with a start offset per form.
 * formsFound marks forms whose folded name holds the typed text, whose folded number starts with
 * it, or whose date equals a full date typed. It returns their indices in copy order.
 */
#include "core/shell/find_form_copy.h"

#include "core/db/database.h"
#include "core/definition/form_definition.h"
#include "core/platform/dates.h"
#include "core/platform/texts.h"

#include <algorithm>
#include <numeric>

namespace formdesk {

namespace {

QString columnOf(const FormDefinition& form, int box)
{
    const EntryBoxDef* def = form.box(box);
    // A box the form lacks gives an empty column, which readFormsCopy treats as having no number.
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
    // Keeping the original when folding changes nothing lets both texts share one string.
    return fold == text ? text : fold;
}

// Forms with a valid date come before those without; among dated ones the newer is first; equal
// dates fall back to the higher key first.
bool newerFirst(const StoredFormEntry& a, const StoredFormEntry& b)
{
    if (a.date != b.date) {
        if (!a.date.isValid() || !b.date.isValid())
            return a.date.isValid();
        return a.date > b.date;
    }
    return a.key > b.key;
}

// A NUL closes each name in the joined text, so a found part can be mapped to one name's start
// offset.
constexpr QChar kNameEnd = QChar(0);

void joinFoldedNames(FormsCopy& copy)
{
    copy.nameStarts.reserve(copy.forms.size());
    for (const StoredFormEntry& form : copy.forms) {
        // nameStarts[i] is the offset of form i's name, in ascending order, which
        // markNamesHolding's binary search needs.
        copy.nameStarts.push_back(copy.foldedNames.size());
        copy.foldedNames += foldedForSearch(form.name);
        copy.foldedNames += kNameEnd;
    }
    copy.foldedNames.squeeze();
}

// Marks each form whose name holds `part`: one search through the joined
// names, going on from the end of each name found.
void markNamesHolding(const FormsCopy& copy, const QString& part, std::vector<char>& found)
{
    const auto& starts = copy.nameStarts;
    for (qsizetype at = copy.foldedNames.indexOf(part); at >= 0;) {
        // The first start beyond the match is found, and the name before it holds the match:
        // starts 0, 6, 12 with a match at 8 give form 1.
        const auto next = std::upper_bound(starts.begin(), starts.end(), at);
        found[static_cast<std::size_t>(next - starts.begin() - 1)] = 1;
        if (next == starts.end())
            break;
        // The search goes on from the next name's start, so each name is marked at most once.
        at = copy.foldedNames.indexOf(part, *next);
    }
}

} // namespace

FindColumns FindColumns::of(const FormDefinition& form)
{
    // The table is always Certificates; a missing number box leaves number empty.
    return {QStringLiteral("Certificates"), columnOf(form, form.find.nameBox),
            columnOf(form, form.find.numberBox), columnOf(form, form.find.dateBox)};
}

std::optional<FormsCopy> readFormsCopy(Database& database, const FindColumns& columns,
                                       const std::stop_token& stop)
{
    // Values arrive in this order, so index 0 is the name, 1 the date and 2 the number, when it is
    // read at all.
    QStringList read{columns.name, columns.date};
    if (!columns.number.isEmpty())
        read << columns.number;
    struct Stopped {};
    FormsCopy copy;
    try {
        database.readRows(columns.table, read, [&](RowValues& row) {
            // Throwing leaves readRows at once; the partial copy is dropped and nullopt returned.
            if (stop.stop_requested())
                throw Stopped{};
            StoredFormEntry form;
            form.key = row.mark.key;
            form.name = textOf(row.values[0]);
            form.dateText = textOf(row.values[1]);
            // A date that is not a full date is kept as an invalid QDate and sorts after every
            // dated form.
            form.date = readFullDate(form.dateText).value_or(QDate());
            if (row.values.size() > 2)
                form.number = textOf(row.values[2]);
            form.foldedNumber = folded(form.number);
            copy.forms.push_back(std::move(form));
        });
    } catch (const Stopped&) {
        return std::nullopt;
    }
    // The sort is stable, and the name offsets are built after it, so offsets follow the final
    // order.
    std::stable_sort(copy.forms.begin(), copy.forms.end(), newerFirst);
    joinFoldedNames(copy);
    return copy;
}

std::vector<int> formsFound(const FormsCopy& copy, const QString& typed)
{
    const std::size_t count = copy.forms.size();
    std::vector<int> found;
    // Empty search text finds every form, in copy order.
    if (typed.isEmpty()) {
        found.resize(count);
        std::iota(found.begin(), found.end(), 0);
        return found;
    }
    std::vector<char> marked(count, 0);
    markNamesHolding(copy, foldedForSearch(typed), marked);
    // The name is searched with the text as typed, but the number prefix ignores blanks at either
    // end.
    const QString numberStart = foldedForSearch(typed.trimmed());
    const std::optional<QDate> date = readFullDate(typed);
    for (std::size_t at = 0; at < count; ++at) {
        const StoredFormEntry& form = copy.forms[at];
        if (marked[at] ||
            (!form.foldedNumber.isEmpty() && form.foldedNumber.startsWith(numberStart)) ||
            (date && form.date == *date))
            found.push_back(static_cast<int>(at));
    }
    return found;
}

} // namespace formdesk
