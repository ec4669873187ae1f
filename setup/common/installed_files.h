#pragma once
// The files an installation consists of, in the order they are copied. The
// uninstaller removes exactly these by name.

#include <array>
#include <string_view>

namespace vellumite::setup {

inline constexpr std::string_view kHelpFolder = "Help/";

inline constexpr std::array<std::string_view, 16> kHelpFiles = {"account.gif",
                                                                "account-configuration.html",
                                                                "address-book.html",
                                                                "editor.html",
                                                                "editor-body.html",
                                                                "editor-keys.html",
                                                                "editor-property.html",
                                                                "hardware.html",
                                                                "help.css",
                                                                "index.html",
                                                                "main-window.html",
                                                                "main-window-menu.html",
                                                                "main-window-other.html",
                                                                "purpose.html",
                                                                "setup.html",
                                                                "support.html"};

// The client comes last, so that a folder holding it holds everything else.
// The icon is what the menu entries show.
inline constexpr std::array<std::string_view, 7> kProgramFiles = {
    "license.txt", "vellumite.lng", "errors.lng", "warnings.lng", "vellumite.png", "Uninstall", "Vellumite"};

inline constexpr std::string_view kClientName = "Vellumite";
inline constexpr std::string_view kUninstallerName = "Uninstall";
inline constexpr std::string_view kLicenceName = "license.txt";

// Programs are installed executable, the rest readable.
constexpr bool IsProgram(std::string_view name) { return name == kClientName || name == kUninstallerName; }

}  // namespace vellumite::setup
