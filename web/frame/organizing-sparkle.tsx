import { motion } from 'motion/react';
import { joinClassNames } from '../controls/join-class-names';

const starPath =
  'M8 .5C8.2 5.5 8.5 7.5 8.5 7.5S10.5 7.8 15.5 8C10.5 8.2 8.5 8.5 8.5 8.5S8.2 10.5 8 15.5C7.8 10.5 7.5 8.5 7.5 8.5S5.5 8.2 .5 8C5.5 7.8 7.5 7.5 7.5 7.5S7.8 5.5 8 .5Z';

const dots = [
  { cx: 3, cy: 3, delay: 0.5 },
  { cx: 13, cy: 13, delay: 1 },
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
      className={joinClassNames('size-4 shrink-0', className)}
    >
      <motion.path
        d={starPath}
        style={{ originX: 0.5, originY: 0.5 }}
        animate={animate ? { rotate: 360, scale: [1, 1.15, 1] } : { rotate: 0, scale: 1 }}
        transition={animate ? { duration: 3, ease: 'easeInOut', repeat: Infinity } : { duration: 0 }}
      />
      {dots.map(({ cx, cy, delay }) => (
        <motion.circle
          key={cx}
          cx={cx}
          cy={cy}
          r={1}
          style={{ originX: 0.5, originY: 0.5 }}
          animate={animate ? { opacity: [0, 1, 0], scale: [0.5, 1, 0.5] } : { opacity: 1, scale: 1 }}
          transition={animate ? { duration: 2, ease: 'easeInOut', repeat: Infinity, delay } : { duration: 0 }}
        />
      ))}
    </svg>
  );
}
