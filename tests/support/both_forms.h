/*
 * Lets a value-parameterised suite run once per program form: the macro instantiates it with both
 * form definitions, and each instance is named by its form's program name.
 */
#pragma once

#include "forms/forms.h"

#include <gtest/gtest.h>
#include <string>

namespace formdesk::test {

// gtest requires names made only of letters, digits and underscores.
inline std::string programNameOf(const ::testing::TestParamInfo<const FormDefinition*>& param)
{
    return param.param->programName.toStdString();
}

} // namespace formdesk::test

// Runs a parameterized suite once for each program's form.
#define FORMDESK_FOR_BOTH_FORMS(Suite)                                                             \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        BothForms, Suite, ::testing::Values(&::formdesk::form8060_4(), &::formdesk::form8060_5()), \
        ::formdesk::test::programNameOf)
