/*
 * Maps a job's numeric source to the string id of its source text, with 9300 as the fallback.
 */
#include "job_info.h"

void JobInfo::SetSourceText(uint16_t jobSource) {
    switch (jobSource) {
    case 2:
        sourceText = 9301;
        break;
    case 130:
        sourceText = 9302;
        break;
    case 9303:
        sourceText = 9303;
        break;
    default:
        sourceText = 9300;
        break;
    }
}
