/*
 * Keeps the installed page hooks in an atomic pointer that falls back to a do-nothing instance.
 */
#include "params/PageHooks.h"

namespace {

PageHooks noPages;
std::atomic<PageHooks*> installedPages{&noPages};

}  // namespace

std::atomic<bool> collectPageShown{false};

void SetPageHooks(PageHooks* hooks) {
    installedPages = hooks != nullptr ? hooks : &noPages;
}

PageHooks& Pages() {
    return *installedPages.load();
}
