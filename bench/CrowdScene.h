#pragma once

namespace gf {
class ContentDatabase;
class World;
}  // namespace gf

namespace gf::bench {

// The crowded farm: a camera over 24 facilities, 300 walking, animated
// people and animals, and 2 000 small objects (stacked products, money,
// crops), all from the content's models.
void BuildCrowd(World& world, const ContentDatabase& content);

}  // namespace gf::bench
