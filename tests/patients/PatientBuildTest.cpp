// Every patient's rows name members of the right kind: building complains about nothing.

#include <gtest/gtest.h>

#include <string>

#include "patients/Patients.h"
#include "tests/patients/harness/Harness.h"

TEST(PatientBuild, EveryPatientBuildsWithoutAComplaint) {
  for (const char* scene : patient::patientScenes()) {
    SCOPED_TRACE(scene);
    patienttest::Game g(1, scene);
    ASSERT_NE(g.patient(), nullptr);
    ASSERT_EQ(g.sceneName(), scene);
    for (const std::string& line : g.runner().takeLog()) {
      EXPECT_EQ(line.find(std::string(scene) + ": "), std::string::npos) << line;
    }
  }
}
