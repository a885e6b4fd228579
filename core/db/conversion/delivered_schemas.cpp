/*
 * Finds a delivered file's schema SQL by a case-insensitive name match in a list built once, on
 * first use, from the included entries; an unknown name gives an empty string.
 */
#include "core/db/conversion/delivered_schemas.h"

#include <vector>

namespace formdesk {

namespace {

struct DeliveredSchema {
    QString fileName;
    QString sql;
};

const std::vector<DeliveredSchema>& deliveredSchemas()
{
    static const std::vector<DeliveredSchema> schemas = {
#include "delivered_schemas.inc"
    };
    return schemas;
}

} // namespace

QString deliveredSchemaFor(const QString& fileName)
{
    for (const DeliveredSchema& schema : deliveredSchemas())
        if (schema.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return schema.sql;
    return {};
}

} // namespace formdesk
