// Small product suites written by a test into its own directory: a product
// information file and the second product INI file. Header only, so that the
// unit tests and the API tests build the same fixtures.
#pragma once

#include "test_files.h"

#include <string>
#include <vector>

namespace ProductsFixture {

// The section of the second file that belongs to a product.
inline std::string PlugInOf(const std::string& name) {
    return name + ".dll";
}

// The "Suite Products" section naming the products in this order.
inline std::string SuiteProducts(const std::vector<std::string>& names) {
    std::string text = "[Suite Products]\n";
    for (size_t i = 0; i < names.size(); ++i) {
        text += "Product" + std::to_string(i + 1) + "Description=" + names[i] + "\n";
    }
    return text;
}

// A product's own section with the three settings that have no default, then
// the extra lines (each ending with "\n").
inline std::string ProductSection(const std::string& name, const std::string& extra = "") {
    return "[" + name + "]\nShortName=" + name + "\nTargetDirectory=" + name + "\nPlugInDLL=" + PlugInOf(name) + "\n" +
           extra;
}

// A complete suite: the products in this order, each with a valid section.
struct Suite {
    std::string products;  // the product information file
    std::string plugins;   // the second product INI file

    explicit Suite(const std::vector<std::string>& names) : products(SuiteProducts(names)) {
        for (const std::string& name : names) {
            products += ProductSection(name);
        }
    }

    void Write(const TempDir& dir) const {
        WriteFileBytes(ProductsPath(dir), products);
        WriteFileBytes(PlugInsPath(dir), plugins);
    }
    static std::string ProductsPath(const TempDir& dir) { return dir.File("products.ini"); }
    static std::string PlugInsPath(const TempDir& dir) { return dir.File("plugins.ini"); }
};

}  // namespace ProductsFixture
