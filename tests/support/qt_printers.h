/*
 * Gives GoogleTest readable QString, QStringList and QVariant values in failure messages: text in
 * quotes, lists in braces joined by commas, and a variant's type with its text, or Null.
 */
#pragma once

// Readable values in test failure messages.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{' << texts.join(QStringLiteral(", ")).toStdString() << '}';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    if (value.isNull())
        *out << "Null";
    else
        *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}
