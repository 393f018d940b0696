#pragma once
// Reading a downloaded record through its field table: the first problem makes the whole text
// unusable; members the record does not describe are ignored (the files carry others).

#include <string>

#include "platform/scene/field_json.h"

class RecordSink final : public lr::fields::LoadSink {
 public:
  void report(const std::string& field, std::string message) override {
    if (problem.empty()) problem = (field.empty() ? "" : field + ": ") + message;
  }
  void reference(lr::fields::RefRequest) override {}
  void unknownField(const std::string&) override {}
  bool wholeFloatsAreInts() const override { return false; }

  std::string problem;
};
