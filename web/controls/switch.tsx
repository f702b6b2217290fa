import { Switch as SwitchPrimitive } from '@base-ui/react/switch';
import { joinClassNames, type WithClassName } from './join-class-names';

const sizeClassNames = {
  default: { track: 'h-5 w-9', thumb: 'size-4 data-checked:translate-x-4' },
  sm: { track: 'h-4 w-7', thumb: 'size-3 data-checked:translate-x-3' },
};

export function Switch({
  className,
  size = 'default',
  ...props
}: WithClassName<SwitchPrimitive.Root.Props> & { size?: 'default' | 'sm' }) {
  return (
    <SwitchPrimitive.Root
      className={joinClassNames(
        'peer inline-flex shrink-0 cursor-pointer items-center rounded-full border-2 border-transparent shadow-xs transition-colors outline-none focus-visible:ring-2 focus-visible:ring-focus-ring focus-visible:ring-offset-2 focus-visible:ring-offset-background data-disabled:cursor-not-allowed data-disabled:opacity-50 data-checked:bg-primary data-unchecked:bg-input',
        sizeClassNames[size].track,
        className,
      )}
      {...props}
    >
      <SwitchPrimitive.Thumb
        className={joinClassNames(
          'pointer-events-none block rounded-full bg-background shadow-lg ring-0 transition-transform data-unchecked:translate-x-0',
          sizeClassNames[size].thumb,
        )}
      />
    </SwitchPrimitive.Root>
  );
}
