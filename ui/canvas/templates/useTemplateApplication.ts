// The canvas view's `onApplyTemplate`: the application steps run on the command module, with the
// view's live cards, its stored connections, its save queue and its banner.
import { useCallback, useRef, type MutableRefObject } from "react";
import * as api from "../../api";
import type { FullCanvasData } from "../../api/records";
import { toPositionInputs, type CanvasNode } from "../model";
import type { CanvasSaves } from "../useCanvasSaves";
import { applyTemplate, type TemplateCommands, type TemplateView } from "./applyTemplate";
import type { StoryTemplate } from "./storyTemplates";

const COMMANDS: TemplateCommands = {
  createFrame: api.createFrame,
  createNote: api.createNote,
  createCharacter: api.createCharacter,
  createPlace: api.createPlace,
  createBook: api.createBook,
  createChapter: api.createChapter,
  createScene: api.createScene,
  updateScene: api.updateScene,
  assignCharacterToScene: api.assignCharacterToScene,
  assignPlaceToScene: api.assignPlaceToScene,
  fetchCanvasData: api.fetchCanvasData,
};

export interface TemplateApplicationParts {
  projectId: string;
  nodesRef: MutableRefObject<CanvasNode[]>;
  /** The project's data as it stands when called. */
  data: () => FullCanvasData;
  /** The surface's waiting layout report. */
  saves: CanvasSaves;
  setData: (data: FullCanvasData) => void;
  showBanner: (text: string) => void;
  /** Asks the surface to frame every card once the cards of the data set next are on it. */
  fitWithNextCards: () => void;
}

export function useTemplateApplication(parts: TemplateApplicationParts, commands: TemplateCommands = COMMANDS) {
  const { projectId, nodesRef, data, saves, setData, showBanner, fitWithNextCards } = parts;
  // The panel forgets its pressed button when it closes; a second application started meanwhile
  // would take the same origin and lay its cards over the first one's.
  const running = useRef(false);
  return useCallback(
    async (template: StoryTemplate) => {
      if (running.current) return;
      running.current = true;
      const view: TemplateView = {
        projectId,
        livePositions: () => toPositionInputs(nodesRef.current),
        connections: () => data().connections,
        savePositions: (list) => {
          // The waiting report holds no template card; sent after ours it would drop their places.
          saves.cancelReport();
          saves.savePositions(list);
          return saves.positionsSettled();
        },
        saveConnections: (list) => {
          saves.saveConnections(list);
          return saves.connectionsSettled();
        },
        // The template lands beside everything else, mostly out of the view it was applied in.
        replaceData: (next) => {
          fitWithNextCards();
          setData(next);
        },
        showBanner,
      };
      try {
        await applyTemplate(template, commands, view);
      } finally {
        running.current = false;
      }
    },
    [projectId, nodesRef, data, saves, setData, showBanner, fitWithNextCards, commands],
  );
}
