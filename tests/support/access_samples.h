#pragma once

#include <QString>

namespace formdesk::test {

// The path of an Access file shaped like an old office's data files or the
// companion's Kestmore.MDB (tests/data/access-office). A missing file ends the
// test process with a message naming it.
QString officeSample(const QString& fileName);

// The path of `fileName` in `folder`; a missing file ends the process with a
// message naming it.
QString requiredSample(const QString& folder, const QString& fileName);

// Copies a sample file into `folder` under `name` (its own name when empty),
// writable by its owner, so that any write to it would succeed and show.
// Returns the copy's path, or an empty text when it could not be made.
QString copySample(const QString& sample, const QString& folder, const QString& name = {});

} // namespace formdesk::test
