#pragma once

#include "support/scripted_messages.h"

// The programs' own messages that several window tests expect, each once.
namespace formdesk::test {

// Printing: Varnick's question between the two sides, Solbray's before it prints.
inline const ExpectedMessage kReinsert{"Press OK to start printing back or Cancel to abort" +
                                           QString(32, u' '),
                                       "After front side of form finishes printing, re-insert form",
                                       Buttons::OkCancel, Icon::None, Answer::Ok};
inline const ExpectedMessage kSalmon{"Press OK to continue",
                                     "Place salmon colored paper in printer", Buttons::OkCancel,
                                     Icon::None, Answer::Ok};

// Navigation away from a new form.
inline const ExpectedMessage kAbandonFirst{"Press OK to abandon new form and move to first form",
                                           "New form not saved", Buttons::OkCancel, Icon::Critical};
inline const ExpectedMessage kAbandonLast{"Press OK to abandon new form and move to last form",
                                          "New form not saved", Buttons::OkCancel, Icon::Critical};

} // namespace formdesk::test
