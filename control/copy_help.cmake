# Copies the help file into the demo folder when the menu layer has one.
if(EXISTS "${HELP_FILE}")
    file(COPY "${HELP_FILE}" DESTINATION "${DEMO_DIR}")
endif()
