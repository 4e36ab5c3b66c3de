// The 53-week heatmap of net words per day, with month and weekday labels, legend and a tooltip.
import { useMemo, useState } from "react";
import { tooltipDate, todayFrom } from "./calendarDays";
import { figuresByDate, type DailyStat } from "./dayFigures";
import {
  CELL_PITCH,
  CELL_SIZE,
  DRAWING_HEIGHT,
  DRAWING_WIDTH,
  GRID_HEIGHT,
  LEVEL_COLOURS,
  TOP_MARGIN,
  WEEKDAY_LABELS,
  buildHeatmap,
  type HeatmapCell,
} from "./heatmapGrid";
import { groupedNumber } from "./wordFormat";

export interface ActivityHeatmapProps {
  daily: readonly DailyStat[];
  serverDate?: string;
}

interface Tooltip {
  x: number;
  y: number;
  date: string;
  added: number;
  removed: number;
}

const LABEL_STYLE = { fontFamily: "sans-serif" } as const;

export function ActivityHeatmap({ daily, serverDate }: ActivityHeatmapProps) {
  const heatmap = useMemo(() => buildHeatmap(todayFrom(serverDate), figuresByDate(daily)), [daily, serverDate]);
  const [tooltip, setTooltip] = useState<Tooltip | null>(null);

  function show(cell: HeatmapCell) {
    setTooltip({
      x: cell.x + CELL_SIZE / 2,
      y: cell.y - 4,
      date: cell.date,
      added: cell.figures.added,
      removed: cell.figures.removed,
    });
  }

  return (
    <div className="relative">
      <svg
        viewBox={`0 0 ${DRAWING_WIDTH} ${DRAWING_HEIGHT}`}
        className="block w-full h-auto"
        role="img"
        aria-label="Writing activity heatmap"
        onMouseLeave={() => setTooltip(null)}
      >
        {heatmap.monthLabels.map((label) => (
          <text key={`${label.text}-${label.x}`} x={label.x} y={11} fontSize={10} fill="#8B7355" style={LABEL_STYLE}>
            {label.text}
          </text>
        ))}
        {WEEKDAY_LABELS.map(({ row, text }) => (
          <text key={text} x={0} y={TOP_MARGIN + row * CELL_PITCH + 10} fontSize={9} fill="#8B7355" style={LABEL_STYLE}>
            {text}
          </text>
        ))}
        {heatmap.cells.map((cell) => (
          <rect
            key={cell.date}
            data-date={cell.date}
            data-level={cell.level}
            x={cell.x}
            y={cell.y}
            width={CELL_SIZE}
            height={CELL_SIZE}
            rx={2}
            fill={LEVEL_COLOURS[cell.level]}
            className="cursor-pointer hover:opacity-80"
            onMouseEnter={() => show(cell)}
            onMouseLeave={() => setTooltip(null)}
          />
        ))}
        <text x={DRAWING_WIDTH - 120} y={GRID_HEIGHT + 18} fontSize={9} fill="#8B7355" style={LABEL_STYLE}>
          Less
        </text>
        {LEVEL_COLOURS.map((colour, index) => (
          <rect
            key={colour}
            x={DRAWING_WIDTH - 96 + index * CELL_PITCH}
            y={GRID_HEIGHT + 8}
            width={CELL_SIZE}
            height={CELL_SIZE}
            rx={2}
            fill={colour}
          />
        ))}
        <text
          x={DRAWING_WIDTH - 96 + 5 * CELL_PITCH + 3}
          y={GRID_HEIGHT + 18}
          fontSize={9}
          fill="#8B7355"
          style={LABEL_STYLE}
        >
          More
        </text>
      </svg>
      {tooltip && (
        <div
          role="tooltip"
          className="absolute pointer-events-none bg-charcoal text-white text-xs rounded px-2 py-1 shadow-lg whitespace-nowrap"
          style={{
            // In shares of the drawing, so the tooltip stays over its cell however the drawing is scaled.
            left: `${(tooltip.x / DRAWING_WIDTH) * 100}%`,
            top: `${(tooltip.y / DRAWING_HEIGHT) * 100}%`,
            transform: "translate(-50%, -100%)",
          }}
        >
          {tooltip.added > 0 || tooltip.removed > 0 ? (
            <span className="font-semibold">
              <span className="text-green-300">+{groupedNumber(tooltip.added)}</span>
              {tooltip.removed > 0 && <span className="ml-1 text-red-300">−{groupedNumber(tooltip.removed)}</span>}
            </span>
          ) : (
            <span className="font-semibold">No writing</span>
          )}
          <span className="ml-2 text-blush/80">{tooltipDate(tooltip.date)}</span>
        </div>
      )}
    </div>
  );
}
