#pragma once

#include <juce_core/juce_core.h>

namespace mqrv::host
{
// The folders that the framework's LV2 hosting may read bundles from.
//
// JUCE 7.0.5's LV2PluginFormat loads every bundle in ~/.lv2, /usr/lib/lv2 and
// /usr/local/lib/lv2 (or their lib64 forms) into its lilv world as soon as it
// is made, before a caller can name a folder, and of two bundles with one URI
// lilv keeps the first it reads. Every load goes through lilv's LV2 path
// option, so this library links with --wrap=lilv_world_set_option: the path
// that lilv gets keeps only the folders of an open Scope. Outside a scope it
// is empty, so the format's own load reads nothing and lilv never falls back
// to LV2_PATH either.
class Lv2SearchPath
{
  public:
    // Lets the LV2 hosting read the bundles of one folder while it lives.
    // Message thread only; scopes do not nest.
    class Scope
    {
      public:
        explicit Scope(const juce::File& folder);
        ~Scope();

        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // The LV2 path that lilv gets when the framework asks for the given one
    // (folders separated by ':'): those of its folders that the open scope
    // allows, in their order.
    static juce::String confine(const juce::String& requested);
};
} // namespace mqrv::host
