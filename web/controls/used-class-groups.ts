import type { Config, DefaultClassGroupIds, DefaultThemeGroupIds } from 'tailwind-merge';

type MergeConfig = Config<DefaultClassGroupIds, DefaultThemeGroupIds>;

/**
 * The utility groups that the page's own classes belong to. The merger's first call builds a
 * map of every group it knows (nearly 400), which cost the first frame more than ten
 * milliseconds; a map of these alone gives the same joins for every class the page uses (the
 * test beside this file checks each pair of them).
 */
export const usedClassGroups: readonly DefaultClassGroupIds[] = [
  'aspect', 'display', 'sr', 'isolation', 'object-fit', 'overflow', 'overflow-y', 'position',
  'inset', 'inset-x', 'inset-y', 'top', 'right', 'bottom', 'left', 'visibility', 'z',
  'flex-direction', 'flex-wrap', 'flex', 'shrink', 'col-start', 'row-start-end', 'row-start',
  'auto-rows', 'gap', 'justify-content', 'justify-self', 'align-items', 'align-self', 'p', 'px',
  'py', 'pt', 'pr', 'pb', 'pl', 'm', 'mx', 'my', 'mt', 'mb', 'ml', 'space-x', 'space-y', 'size',
  'w', 'min-w', 'max-w', 'h', 'min-h', 'max-h', 'font-size', 'font-weight', 'font-family',
  'tracking', 'line-clamp', 'leading', 'text-alignment', 'text-color', 'text-decoration',
  'underline-offset', 'text-transform', 'truncate', 'text-wrap', 'whitespace', 'bg-color',
  'rounded', 'rounded-t', 'border-w', 'border-w-t', 'border-w-r', 'border-w-b', 'border-w-l',
  'border-style', 'border-color', 'border-color-t', 'border-color-b', 'outline-style', 'outline-w',
  'outline-color', 'shadow', 'shadow-color', 'ring-w', 'ring-color', 'ring-offset-w',
  'ring-offset-color', 'opacity', 'backdrop-blur', 'transition', 'duration', 'ease', 'animate',
  'rotate', 'transform-origin', 'translate-x', 'translate-y', 'cursor', 'field-sizing',
  'pointer-events', 'resize', 'select', 'stroke',
];

/** The merger's configuration cut down to `groups`: their classes and the conflicts between them. */
export function keepClassGroups(config: MergeConfig, groups: readonly DefaultClassGroupIds[]): MergeConfig {
  const kept = new Set<string>(groups);
  const pick = <V,>(record: Partial<Record<DefaultClassGroupIds, V>>) =>
    Object.fromEntries(Object.entries(record).filter(([group]) => kept.has(group))) as Partial<
      Record<DefaultClassGroupIds, V>
    >;
  const withinKept = (record: Partial<Record<DefaultClassGroupIds, readonly DefaultClassGroupIds[]>>) =>
    Object.fromEntries(
      Object.entries(pick(record)).map(([group, others]) => [group, others!.filter((other) => kept.has(other))]),
    );
  return {
    ...config,
    classGroups: pick(config.classGroups) as MergeConfig['classGroups'],
    conflictingClassGroups: withinKept(config.conflictingClassGroups),
    conflictingClassGroupModifiers: withinKept(config.conflictingClassGroupModifiers),
  };
}
