#pragma once
// The slot of one process-wide service: the program installs its object at
// start-up (tests install their own) and takes it out again before the
// object goes. The slot does not own it.

#include <stdexcept>

namespace vellumite {

template <class Service>
class ServiceSlot {
 public:
  // `missing` is the error's text when the service is asked for uninstalled.
  explicit constexpr ServiceSlot(const char* missing) : missing_(missing) {}

  // The installed service; raises std::logic_error when there is none.
  Service& Get() const {
    if (service_ == nullptr) throw std::logic_error(missing_);
    return *service_;
  }
  Service* Installed() const { return service_; }
  void Set(Service* service) { service_ = service; }

 private:
  const char* missing_;
  Service* service_ = nullptr;
};

}  // namespace vellumite
