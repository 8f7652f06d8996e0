#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace engine {

/// Reads the `cells` tile ids of a layer's <data> into `gids`: <tile> elements, CSV, or base64 either raw
/// or compressed with zlib, gzip or zstd (never inflated beyond the layer's size). Returns why the data
/// cannot be read, empty when it was.
std::string decodeLayerData(const pugi::xml_node& data, std::size_t cells, std::vector<std::uint32_t>& gids);

}  // namespace engine
