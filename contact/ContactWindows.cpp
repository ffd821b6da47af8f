// The contact programs' windows come here, one source per window. Until the first one,
// this file keeps the library buildable.
namespace talvek::contact {
} // namespace talvek::contact
