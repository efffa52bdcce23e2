// Keeps the SDL platform library non-empty on every configuration.
namespace halvane {
int sdlLinkAnchor = 0;
}
