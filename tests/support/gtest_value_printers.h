/*
 * GoogleTest calls the PrintTo overload that matches a value's type when it prints the operands of
 * a failed assertion. These overloads show text in quotes, lists in braces, a variant with its
 * type, and points and rectangles as coordinates.
 */
#pragma once

// GoogleTest value printers: readable Qt values in test failure messages.

#include <QPointF>
#include <QRect>
#include <QRectF>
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
    // A null variant prints Null. Any other variant prints its type name and its text, so an int 5
    // prints int(5).
    if (value.isNull())
        *out << "Null";
    else
        *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}

inline void PrintTo(const QPointF& p, std::ostream* out)
{
    *out << '(' << p.x() << ", " << p.y() << ')';
}

// Prints position then size, so QRect(10, 20, 30, 40) prints (10, 20 30x40).
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << '(' << r.x() << ", " << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}

inline void PrintTo(const QRectF& r, std::ostream* out)
{
    *out << '(' << r.x() << ", " << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
