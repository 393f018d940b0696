#pragma once

namespace lr {
class ComponentRegistry;
}

// Registers the component types of the services for scene files.
void registerServicesComponents(lr::ComponentRegistry& registry);
