// The gallery: every character picture, a page of up to eight at a time, each with its number
// and name. Left and Right choose the previous or next picture (turning the page at its end),
// Up and Down (or Page Up and Page Down) turn whole pages, Escape or a controller's B returns
// to the title.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"

namespace romp {

class RompGalleryScene : public brindle::Scene {
public:
    static RompGalleryScene* create();
    void onEnter() override;
    void update() override;
    void inspect(nlohmann::ordered_json& out) const override;

    int selected = 0;  // index into cast()
    int page = 0;      // index into the page list

private:
    void showPage(int direction);  // direction: -1 slides in from the left, 1 from the right, 0 none
    void select(int index);
    brindle::Node* pageNode_ = nullptr;  // "page", a child of the scene
};

// The pages: consecutive runs of cast() within one section, at most eight long.
struct GalleryPage {
    int first, count;
};
const std::vector<GalleryPage>& galleryPages();
int galleryPageOf(int castIndex);

}  // namespace romp
