// Keeps the benchmark library non-empty on every configuration.
namespace halvane {
int benchLinkAnchor = 0;
}
