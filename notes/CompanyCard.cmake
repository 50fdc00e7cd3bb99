# The company card with its data-bound combo boxes and pictures, the window activation rule, and
# the report-viewer window over the report engine's preview.
target_sources(tarvolin_notes PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BindDataSource.cpp ${CMAKE_CURRENT_LIST_DIR}/BindDataSource.h
    ${CMAKE_CURRENT_LIST_DIR}/DataCombo.cpp ${CMAKE_CURRENT_LIST_DIR}/DataCombo.h
    ${CMAKE_CURRENT_LIST_DIR}/FormActivation.cpp ${CMAKE_CURRENT_LIST_DIR}/FormActivation.h
    ${CMAKE_CURRENT_LIST_DIR}/FrmFirma.cpp ${CMAKE_CURRENT_LIST_DIR}/FrmFirma.h
    ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp ${CMAKE_CURRENT_LIST_DIR}/Pictures.h
    ${CMAKE_CURRENT_LIST_DIR}/RaporDokFrm.cpp ${CMAKE_CURRENT_LIST_DIR}/RaporDokFrm.h
    ${CMAKE_CURRENT_LIST_DIR}/ReportViewer.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportViewer.h)

# Makes the empty picture programfolder/Resimler/Bos.jpeg:
#   build/tools/make-empty-picture programfolder/Resimler/Bos.jpeg
add_executable(make-empty-picture ${CMAKE_CURRENT_LIST_DIR}/MakeEmptyPicture.cpp)
target_link_libraries(make-empty-picture PRIVATE Qt6::Gui)
tarvolin_tool(make-empty-picture)
