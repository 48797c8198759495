#pragma once

#include <juce_core/juce_core.h>

// The per-user store of the plug-in's settings: the Windows registry key
// HKEY_CURRENT_USER\Software\Mardon\Mardon QRV on Windows, and a small text
// file of name=value lines under the user's configuration folder elsewhere.
// No operation throws, blocks on a lock or reports an error.
class SettingsStore
{
  public:
    SettingsStore();

    // True when the program's key (the settings file) exists.
    bool keyExists() const;

    // The stored text of a value, or the default when it is missing or empty.
    juce::String getValue(const juce::String& valueName, const juce::String& defaultText) const;

    // Stores a value, creating the key when needed; failures are ignored.
    void setValue(const juce::String& valueName, const juce::String& text) const;

#if !JUCE_WINDOWS
    // $XDG_CONFIG_HOME/Mardon/Mardon QRV/settings.conf, or the same under ~/.config.
    static juce::File settingsFile();
#endif

  private:
#if JUCE_WINDOWS
    static juce::String valuePath(const juce::String& valueName);
#else
    juce::File file;
#endif
};
