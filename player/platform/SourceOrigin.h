#pragma once

namespace kestova {

// Where the sources a player is given came from, which decides the local
// files they may name.
enum class SourceOrigin {
    // The user's own: "av.txt", a local playlist file, a path typed or
    // picked by hand. Any local file plays.
    Own,
    // A list written or fetched from elsewhere (the "tv.zqv" an update
    // wrote): a local file plays only under the program directory or the
    // user's music, videos and download folders.
    Elsewhere,
};

} // namespace kestova
