/*
 * Smoke check that an engine builds and counts two frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

TEST(Smoke, Builds) { eng::Engine e; e.runFrames(2); EXPECT_EQ(eng::Time::frameCount, 2); }
