// The SDL backend lives in this folder; this unit keeps the library non-empty until it lands.
namespace rb::sdl {
int BackendVersion() { return 1; }
}  // namespace rb::sdl
