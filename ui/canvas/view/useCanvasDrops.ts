// What the sidebar drags onto the canvas: a new note or frame from the create buttons, or a record
// from a list (character, place, scene...) that is not on the canvas yet.
import { useMemo, type DragEvent } from "react";
import { fetchCanvasData } from "../../api";
import { ENTITY_DRAG_TYPE } from "../../shared/bible";
import { readCreateDrop, readEntityDrop } from "../canvasInput";
import { CREATE_DRAG_TYPE } from "../sidebar/sidebarRules";
import type { CardCommands } from "./useCardCommands";
import type { CanvasCore } from "./useCanvasCore";

export interface CanvasDrops {
  onDragOver: (event: DragEvent) => void;
  onDrop: (event: DragEvent) => void;
}

export function useCanvasDrops(core: CanvasCore, cards: CardCommands): CanvasDrops {
  return useMemo((): CanvasDrops => {
    const dropPoint = (event: DragEvent) => {
      const convert = core.screenToFlowRef.current;
      if (convert) return convert({ x: event.clientX, y: event.clientY });
      const bounds = core.surfaceRef.current?.getBoundingClientRect();
      return { x: event.clientX - (bounds?.left ?? 0), y: event.clientY - (bounds?.top ?? 0) };
    };
    return {
      onDragOver: (event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = Array.from(event.dataTransfer.types).includes(CREATE_DRAG_TYPE)
          ? "copy"
          : "move";
      },
      onDrop: (event) => {
        event.preventDefault();
        const types = Array.from(event.dataTransfer.types);
        if (types.includes(CREATE_DRAG_TYPE)) {
          const drop = readCreateDrop(event.dataTransfer.getData(CREATE_DRAG_TYPE));
          if (!drop) return;
          const point = dropPoint(event);
          if (drop.createType === "note") void cards.createNoteAt(point, drop.color, "Failed to create note:");
          else void cards.createFrameAt(point, { width: drop.width, height: drop.height });
          return;
        }
        if (!types.includes(ENTITY_DRAG_TYPE)) return;
        const drop = readEntityDrop(event.dataTransfer.getData(ENTITY_DRAG_TYPE), core.data());
        if (!drop) return;
        const nodeId = `${drop.entityType}:${drop.entityId}`;
        if (core.nodesRef.current.some((node) => node.id === nodeId)) return;
        const point = dropPoint(event);
        core.savePositionsNow([
          {
            entity_type: drop.entityType,
            entity_id: drop.entityId,
            x: point.x,
            y: point.y,
            width: 220,
            height: 100,
            collapsed: false,
          },
        ]);
        void core.saves.positionsSettled().then(async () => {
          try {
            core.setData(await fetchCanvasData(core.projectId));
          } catch (error) {
            console.error("Failed to place the card:", error);
          }
        });
      },
    };
  }, [core, cards]);
}
