// Ring detection and enclosure: which empty cells a loop of panels encloses (holes),
// which walls become ring panels, which panels the holes cut off, and the ring outline.
#pragma once
#include <cstdint>

// Marks with -1 every cell of value v reachable from the border of a 7 x 12 work grid
// (index c * 12 + r) through cells of value v, by the first n (4 or 8) NEIGHBOURS.
void FloodFill(int32_t* work, int32_t v, int32_t n);
int32_t DetectRings(int32_t& chainCount);  // ring panels newly marked
int32_t MarkEnclosed();                    // cells marked enclosed, whole chain
void LinkRingPanels();
int32_t CountCorners();
int32_t CountRingPanels();
// After a detection that found new rings: the enclosure pass, the outline and the three
// counts of the Field, which then describe every ring now waiting, not only the new one.
void CountPendingChain();
