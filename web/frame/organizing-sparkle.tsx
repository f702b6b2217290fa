import { joinClassNames } from '../controls/join-class-names';
import './organizing-sparkle.css';

const starPath =
  'M8 .5C8.2 5.5 8.5 7.5 8.5 7.5S10.5 7.8 15.5 8C10.5 8.2 8.5 8.5 8.5 8.5S8.2 10.5 8 15.5C7.8 10.5 7.5 8.5 7.5 8.5S5.5 8.2 .5 8C5.5 7.8 7.5 7.5 7.5 7.5S7.8 5.5 8 .5Z';

const dots = [
  { cx: 3, cy: 3, delay: '0.5s' },
  { cx: 13, cy: 13, delay: '1s' },
];

/** The sparkle shown while an AI run is under way. */
export function OrganizingSparkle({ animate = true, className }: { animate?: boolean; className?: string }) {
  return (
    <svg
      viewBox="0 0 16 16"
      width={16}
      height={16}
      fill="currentColor"
      aria-hidden="true"
      data-organizing-sparkle=""
      className={joinClassNames('size-4 shrink-0', className)}
    >
      <path d={starPath} className={joinClassNames('organizing-sparkle-part', animate && 'organizing-sparkle-star')} />
      {dots.map(({ cx, cy, delay }) => (
        <circle
          key={cx}
          cx={cx}
          cy={cy}
          r={1}
          className={joinClassNames('organizing-sparkle-part', animate && 'organizing-sparkle-dot')}
          style={animate ? { animationDelay: delay } : undefined}
        />
      ))}
    </svg>
  );
}
