#pragma once
// The host of the benchmarks' runs: the owner's work runs on the calling
// thread, no password is asked, progress is not shown.

#include <functional>
#include <optional>
#include <string>

#include "transport/transport_run.h"

namespace vellumite {

class InlineHost : public TransportHost {
 public:
  void RunOnOwner(const std::function<void()>& work) override { work(); }
  std::optional<std::u16string> AskPassword(bool, std::u16string&) override { return std::nullopt; }
  void Progress(const TransportProgress&) override {}
};

}  // namespace vellumite
