#pragma once

#include <QString>

namespace formdesk::test {

// The path of an Access file shaped like an old office's data files or the
// companion's Kestmore.MDB (see FORMDESK_ACCESS_OFFICE_SAMPLES), or an empty
// text when the samples are not on this machine.
QString officeSample(const QString& fileName);

// Copies a sample file into `folder` under `name` (its own name when empty),
// writable by its owner, so that any write to it would succeed and show.
// Returns the copy's path, or an empty text when it could not be made.
QString copySample(const QString& sample, const QString& folder, const QString& name = {});

} // namespace formdesk::test
