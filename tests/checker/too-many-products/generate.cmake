# 128 products, each with its own section, all with one plug-in section.
set(list "[Suite Products]\n")
set(sections "")
foreach(n RANGE 1 128)
    string(APPEND list "Product${n}Description=P${n}\n")
    string(APPEND sections "\n[P${n}]\nShortName=S${n}\nTargetDirectory=D${n}\nPlugInDLL=alpha.dll\n")
endforeach()
file(WRITE "${SUITE_DIR}/products.ini" "${list}${sections}")
file(WRITE "${SUITE_DIR}/plugins.ini" "[alpha.dll]\nInstallMode=0\n")
