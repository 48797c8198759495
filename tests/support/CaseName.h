#pragma once

#include <gtest/gtest.h>

#include <string>

namespace mqrv::test
{
// Names a parameterised case after its description, for readable test names.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& tested)
{
    std::string name = tested.param.description;

    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';

    return name;
}
} // namespace mqrv::test
